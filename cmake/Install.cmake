# Installation and the Debian package: what `cmake --install` puts where (GNUInstallDirs),
# and the CPack settings for `cpack -G DEB`. Included at the end of the top-level
# CMakeLists.txt, once the program targets exist. The data files live in data/; their
# reverse-DNS id, org.ruvo.charpic, names the desktop entry and the AppStream file.

include(GNUInstallDirs)

# A packaged build is hardened as Debian builds its packages (dpkg-buildflags): fortified libc
# calls in everything compiled, and the programs' relocations read-only from the start. Every
# target of the project gets it, whatever folder it lives in.
function(charpic_harden dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t IN LISTS _targets)
    get_target_property(_type ${_t} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_definitions(${_t} PRIVATE _FORTIFY_SOURCE=2)
    endif()
    if(_type STREQUAL "EXECUTABLE")
      target_link_options(${_t} PRIVATE LINKER:-z,relro,-z,now)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub IN LISTS _subdirs)
    charpic_harden(${_sub})
  endforeach()
endfunction()
if(CHARPIC_PACKAGE)
  charpic_harden(${PROJECT_SOURCE_DIR})
endif()

set(CHARPIC_APP_ID org.ruvo.charpic)
set(_data ${PROJECT_SOURCE_DIR}/data)
set(_out ${PROJECT_BINARY_DIR}/data)

# Directories as Debian wants them whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The programs. The window is there only with CHARPIC_WIDGETS.
install(TARGETS charpic-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS charpic-cli-desktop RUNTIME DESTINATION ${CHARPIC_DESKTOP_DIR})
if(TARGET charpic)
  install(TARGETS charpic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Man pages and the Debian changelog, compressed as Debian wants them: gzip -9, without the
# file name and time stamp, so that two builds give the same bytes.
find_program(CHARPIC_GZIP gzip REQUIRED)
set(_gzipped "")
function(charpic_gzip source output)
  get_filename_component(_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND ${CHARPIC_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
  set(_gzipped ${_gzipped} ${output} PARENT_SCOPE)
endfunction()

# charpic-cli's page is made from its option table by tools/optiondocs, the window's is as
# written.
set(_man_pages ${CHARPIC_OPTION_DOCUMENTS}/man/charpic-cli.1)
if(TARGET charpic)
  list(APPEND _man_pages ${_data}/man/charpic.1)
endif()
foreach(_page IN LISTS _man_pages)
  get_filename_component(_name ${_page} NAME)
  charpic_gzip(${_page} ${_out}/man/${_name}.gz)
  install(FILES ${_out}/man/${_name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The web page, which scripts/web.sh builds with Emscripten: a package must carry it; another
# installation takes it where it has been built.
if(CHARPIC_PACKAGE)
  install(FILES ${CHARPIC_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/charpic/web)
else()
  install(FILES ${CHARPIC_WEB_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/charpic/web OPTIONAL)
endif()

# Shell completion of charpic-cli, made from its option table by tools/optiondocs, where each
# shell looks for vendor completions.
set(_completion ${CHARPIC_OPTION_DOCUMENTS}/completion)
install(FILES ${_completion}/charpic-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME charpic-cli)
install(FILES ${_completion}/_charpic-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${_completion}/charpic-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# Debian's copyright file (which holds the licence) and changelog, in the doc folder.
install(FILES ${_data}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
charpic_gzip(${_data}/debian/changelog ${_out}/changelog.Debian.gz)
install(FILES ${_out}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# What belongs to the window: its desktop entry, AppStream metadata and icon.
set(CHARPIC_ICON_SIZES 16 32 48 64 128 256)
set(_icons "")
if(TARGET charpic)
  install(FILES ${_data}/${CHARPIC_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_data}/${CHARPIC_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${_data}/icons/charpic.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # The PNG sizes are rendered from the SVG at build time (Debian: librsvg2-bin).
  find_program(CHARPIC_RSVG_CONVERT rsvg-convert REQUIRED)
  foreach(_size IN LISTS CHARPIC_ICON_SIZES)
    set(_png ${_out}/icons/${_size}x${_size}/charpic.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/icons/${_size}x${_size}
      COMMAND ${CHARPIC_RSVG_CONVERT} -w ${_size} -h ${_size} -o ${_png}
              ${_data}/icons/charpic.svg
      DEPENDS ${_data}/icons/charpic.svg
      COMMENT "Rendering the ${_size}x${_size} icon")
    list(APPEND _icons ${_png})
    install(FILES ${_png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
  endforeach()
endif()

add_custom_target(charpic_data ALL DEPENDS ${_gzipped} ${_icons})
add_dependencies(charpic_data option_documents)

# The Debian package: cpack -G DEB in the build folder. Depends comes from dpkg-shlibdeps
# plus the fonts the programs draw with.
set(CPACK_PACKAGE_NAME charpic)
set(CPACK_PACKAGE_VENDOR "the charpic developers")
set(CPACK_PACKAGE_CONTACT "charpic developers <charpic@ruvo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a line of text into a picture made of characters")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${_data}/debian/description.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The two bitmap fonts are X font packages, which Debian policy (11.8.5) lets a package
# recommend but not depend on; apt installs recommended packages by default. Without them
# both programs say which package to install.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base, xfonts-wqy")
# FreeType, which the programs load with dlopen when a glyph-cache miss needs it (see
# font/CMakeLists.txt), is named here: dpkg-shlibdeps sees only the linked libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfreetype6")
# The bash completion of charpic-cli is read only where bash-completion is installed.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
if(TARGET charpic)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", fonts-wqy-zenhei")
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
