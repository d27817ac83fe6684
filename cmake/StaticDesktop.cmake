# The desktop-font libraries as static archives, for charpic-cli-desktop: loading fontconfig,
# HarfBuzz, FriBidi and FreeType as 16 shared libraries (with glib, graphite2, expat, libpng,
# brotli, ...) and resolving their symbols took a run in a desktop font longer than all of its
# drawing. A program whose target property CHARPIC_STATIC_DESKTOP is on links
# charpic_shaping_static and charpic_fontconfig_static in place of the shared libraries.
#
# Debian has archives of fontconfig, FriBidi, expat and FreeType's libraries in their -dev
# packages, but ships HarfBuzz, and graphite2 under it, shared only: those two are built here
# from Debian's source packages of the very versions installed (scripts/debsource.sh, kept in
# the build folder's deps/), with the options of Debian's own build but glib's, which serves
# only the glib API (HarfBuzz's own Unicode tables are its default either way). The headers
# the code is compiled with are the installed ones of the same versions, so that a program
# linked either way draws the same bytes.
#
# Sets CHARPIC_HAVE_STATIC_DESKTOP. Not in a package (which uses the system's shared libraries),
# nor under the sanitizers (which want them shared), nor where an archive or a source is missing.
option(CHARPIC_STATIC_DESKTOP
       "Link charpic-cli-desktop's libraries statically (HarfBuzz built from Debian's source)" ON)
set(CHARPIC_HAVE_STATIC_DESKTOP OFF)

function(_charpic_static_desktop)
  if(NOT CHARPIC_STATIC_DESKTOP OR CHARPIC_PACKAGE OR CHARPIC_SANITIZE OR
     NOT CHARPIC_HAVE_STATIC_FREETYPE OR CHARPIC_FREETYPE_DLOPEN)
    return()
  endif()
  set(_why "")
  # fontconfig's archive needs expat's and FreeType's (charpic_freetype_static).
  foreach(_lib fontconfig expat fribidi)
    find_library(CHARPIC_STATIC_${_lib} NAMES lib${_lib}.a)
    if(NOT CHARPIC_STATIC_${_lib})
      string(APPEND _why " lib${_lib}.a is missing;")
    endif()
  endforeach()
  # The source packages of the installed HarfBuzz and graphite2.
  set(_sources "")
  foreach(_pkg harfbuzz graphite2)
    execute_process(COMMAND dpkg-query -W -f=\${source:Package}=\${source:Version}
                            lib${_pkg}-dev
                    OUTPUT_VARIABLE _source RESULT_VARIABLE _status ERROR_QUIET)
    if(NOT _status EQUAL 0 OR NOT _source MATCHES "^${_pkg}=")
      string(APPEND _why " dpkg-query knows no installed lib${_pkg}-dev;")
      continue()
    endif()
    list(APPEND _sources ${_source})
    # The folder dpkg-source unpacks to: no epoch, no Debian revision.
    string(REGEX REPLACE "^${_pkg}=([0-9]+:)?" "" _upstream "${_source}")
    string(REGEX REPLACE "-[^-]*$" "" _upstream "${_upstream}")
    set(_${_pkg} ${CMAKE_BINARY_DIR}/deps/src/${_pkg}-${_upstream})
  endforeach()
  if(_why STREQUAL "")
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/debsource.sh ${CMAKE_BINARY_DIR}/deps
                            ${_sources}
                    RESULT_VARIABLE _status ERROR_VARIABLE _error)
    if(NOT _status EQUAL 0 OR NOT EXISTS ${_harfbuzz}/src/harfbuzz.cc OR
       NOT EXISTS ${_graphite2}/src/Face.cpp)
      string(STRIP "${_error}" _error)
      string(APPEND _why " the sources ${_sources} could not be had: ${_error};")
    endif()
  endif()
  if(NOT _why STREQUAL "")
    message(WARNING "charpic-cli-desktop links the shared desktop-font libraries, and so starts "
                    "slower:${_why} set CHARPIC_STATIC_DESKTOP=OFF to be told no more")
    return()
  endif()

  # graphite2 as Debian builds it: tracing compiled out, the direct-threaded machine of GCC and
  # clang, file faces kept.
  set(_gr ${_graphite2}/src)
  add_library(charpic_graphite2 STATIC EXCLUDE_FROM_ALL
    ${_gr}/direct_machine.cpp ${_gr}/gr_char_info.cpp ${_gr}/gr_features.cpp ${_gr}/gr_face.cpp
    ${_gr}/gr_font.cpp ${_gr}/gr_logging.cpp ${_gr}/gr_segment.cpp ${_gr}/gr_slot.cpp
    ${_gr}/CmapCache.cpp ${_gr}/Code.cpp ${_gr}/Collider.cpp ${_gr}/Decompressor.cpp
    ${_gr}/Face.cpp ${_gr}/FeatureMap.cpp ${_gr}/Font.cpp ${_gr}/GlyphFace.cpp
    ${_gr}/GlyphCache.cpp ${_gr}/Intervals.cpp ${_gr}/Justifier.cpp ${_gr}/NameTable.cpp
    ${_gr}/Pass.cpp ${_gr}/Position.cpp ${_gr}/Segment.cpp ${_gr}/Silf.cpp ${_gr}/Slot.cpp
    ${_gr}/Sparse.cpp ${_gr}/TtfUtil.cpp ${_gr}/UtfCodec.cpp ${_gr}/FileFace.cpp)
  set_target_properties(charpic_graphite2 PROPERTIES CXX_STANDARD 11 CXX_EXTENSIONS OFF)
  target_include_directories(charpic_graphite2 PRIVATE ${_gr} PUBLIC ${_graphite2}/include)
  target_compile_definitions(charpic_graphite2 PUBLIC GRAPHITE2_STATIC PRIVATE GRAPHITE2_NTRACING)
  target_compile_options(charpic_graphite2 PRIVATE -w -fno-rtti -fno-exceptions
                         -fvisibility=hidden -fvisibility-inlines-hidden -ffloat-store)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86|i.86")
    target_compile_options(charpic_graphite2 PRIVATE -mfpmath=sse)
  endif()

  # HarfBuzz as its one unit, with what Debian's build finds on this system: FreeType (hb-ft)
  # and its functions, graphite2, threads (in the C library), and the system's headers and
  # functions.
  add_library(charpic_harfbuzz STATIC EXCLUDE_FROM_ALL ${_harfbuzz}/src/harfbuzz.cc)
  set_target_properties(charpic_harfbuzz PROPERTIES CXX_STANDARD 11 CXX_EXTENSIONS OFF)
  target_compile_options(charpic_harfbuzz PRIVATE -w -fno-exceptions -fno-rtti
                         -fno-threadsafe-statics)
  target_compile_definitions(charpic_harfbuzz PRIVATE
    HAVE_FREETYPE HAVE_FT_GET_VAR_BLEND_COORDINATES HAVE_FT_SET_VAR_BLEND_COORDINATES
    HAVE_FT_DONE_MM_VAR HAVE_FT_GET_TRANSFORM HAVE_GRAPHITE2 HAVE_PTHREAD
    HAVE_UNISTD_H HAVE_SYS_MMAN_H HAVE_STDBOOL_H HAVE_ATEXIT HAVE_MPROTECT HAVE_SYSCONF
    HAVE_GETPAGESIZE HAVE_MMAP HAVE_ISATTY HAVE_USELOCALE HAVE_NEWLOCALE)
  target_include_directories(charpic_harfbuzz PRIVATE ${FREETYPE_INCLUDE_DIRS})
  target_link_libraries(charpic_harfbuzz PRIVATE charpic_graphite2 charpic_freetype_static)

  # Debian's archives, each with what it needs, so that the link puts those after it.
  foreach(_lib fontconfig expat fribidi)
    add_library(charpic_static_${_lib} STATIC IMPORTED GLOBAL)
    set_target_properties(charpic_static_${_lib} PROPERTIES
      IMPORTED_LOCATION ${CHARPIC_STATIC_${_lib}})
  endforeach()
  set_target_properties(charpic_static_fontconfig PROPERTIES
    INTERFACE_LINK_LIBRARIES "charpic_static_expat;charpic_freetype_static;m")

  add_library(charpic_shaping_static INTERFACE)
  target_include_directories(charpic_shaping_static INTERFACE ${CHARPIC_SHAPING_INCLUDE_DIRS})
  target_link_libraries(charpic_shaping_static INTERFACE
    charpic_harfbuzz charpic_static_fribidi charpic_freetype_static)
  add_library(charpic_fontconfig_static INTERFACE)
  target_include_directories(charpic_fontconfig_static INTERFACE
    ${CHARPIC_FONTCONFIG_INCLUDE_DIRS})
  target_link_libraries(charpic_fontconfig_static INTERFACE charpic_static_fontconfig)
  set(CHARPIC_HAVE_STATIC_DESKTOP ON PARENT_SCOPE)
endfunction()
_charpic_static_desktop()
