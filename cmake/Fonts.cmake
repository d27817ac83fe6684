# The panel's two bitmap faces. Their paths are built in as the first place to look; at run
# time the XDG data folders are searched as well.
set(_font_dirs /usr/share/fonts/X11/misc /usr/local/share/fonts/X11/misc /usr/share/fonts/misc
    /usr/share/fonts)
find_file(CHARPIC_FONT_SINGLE 6x12.pcf.gz PATHS ${_font_dirs} PATH_SUFFIXES X11/misc misc
          NO_DEFAULT_PATH)
find_file(CHARPIC_FONT_DOUBLE wenquanyi_9pt.pcf PATHS ${_font_dirs} PATH_SUFFIXES X11/misc misc
          NO_DEFAULT_PATH)
foreach(_f CHARPIC_FONT_SINGLE CHARPIC_FONT_DOUBLE)
  if(NOT ${_f})
    message(WARNING "${_f} not found; the drawing panel will look for it at run time")
    set(${_f} "" CACHE FILEPATH "" FORCE)
  endif()
endforeach()
