# Installing and packaging. `cmake --install` puts the binary in bin/, the content and its snapshot
# in share/morur/, and the desktop entry, icons, AppStream metainfo, manual page, changelog and
# copyright where a desktop and the package tools look for them. `ninja package` (`make package`) writes a .deb with
# CPack, its dependencies computed from the libraries the binary links. Included from
# CMakeLists.txt after the targets.
if(EMSCRIPTEN)
  return()
endif()

include(GNUInstallDirs)

set(MORUR_VERSION 0.1.0)
set(MORUR_RELEASE_DATE 2026-12-24)
set(MORUR_RELEASE_TIME "Thu, 24 Dec 2026 16:00:00 +0000")
set(MORUR_MAINTAINER "morur maintainers <maintainers@users.noreply.c-seed-cae27f41.example>")
set(MORUR_APPSTREAM_ID app.morur.morur)
set(MORUR_ICON_SIZES 16 22 24 32 48 64 128 256 512)

set(packaging_src ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
set(logo ${CMAKE_SOURCE_DIR}/content/pictures/logo.svg)

# The binary finds the installed content relative to its own folder.
file(RELATIVE_PATH installed_content ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/morur)
target_compile_definitions(morur PRIVATE MORUR_INSTALLED_CONTENT="${installed_content}")

find_program(RSVG_CONVERT rsvg-convert)
find_program(GZIP gzip REQUIRED)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) makes the app's icons from its logo; "
                      "scripts/install-deps installs it")
endif()

# Icons from the app's own logo, one PNG per size of the hicolor theme.
set(icons "")
foreach(size ${MORUR_ICON_SIZES})
  list(APPEND icons ${packaging_out}/icons/logo-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${icons}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-icons ${logo} ${packaging_out}/icons ${MORUR_ICON_SIZES}
  DEPENDS ${logo} ${CMAKE_SOURCE_DIR}/scripts/make-icons
  COMMENT "Making the icons from the logo"
  VERBATIM)

# The manual page and the changelog, with the version filled in, compressed as Debian wants them.
configure_file(${packaging_src}/morur.1.in ${packaging_out}/morur.1 @ONLY)
configure_file(${packaging_src}/changelog.in ${packaging_out}/changelog @ONLY)
configure_file(${packaging_src}/morur.metainfo.xml.in
               ${packaging_out}/${MORUR_APPSTREAM_ID}.metainfo.xml @ONLY)
foreach(doc morur.1 changelog)
  add_custom_command(
    OUTPUT ${packaging_out}/${doc}.gz
    COMMAND ${GZIP} -9nkf ${packaging_out}/${doc}
    DEPENDS ${packaging_out}/${doc}
    VERBATIM)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${icons} ${packaging_out}/morur.1.gz
                                              ${packaging_out}/changelog.gz)

install(TARGETS morur RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/morur)
# The build's snapshot of that content, which the installed app reads at start.
install(FILES ${MORUR_SNAPSHOT} DESTINATION ${CMAKE_INSTALL_DATADIR}/morur)
install(FILES ${packaging_src}/morur.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${MORUR_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${MORUR_ICON_SIZES})
  install(FILES ${packaging_out}/icons/logo-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME morur.png)
endforeach()
install(FILES ${logo} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME morur.svg)
install(FILES ${packaging_out}/morur.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_src}/copyright ${packaging_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morur)
set(CPACK_PACKAGE_VERSION ${MORUR_VERSION})
set(CPACK_PACKAGE_CONTACT ${MORUR_MAINTAINER})
set(CPACK_PACKAGE_VENDOR "morur maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "revision app for school subjects, in Persian")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pupils revise ten school subjects with it: 150 lessons of one screen each,
and drag-and-drop exercises that match words, numbers or pictures. It opens a
tall (portrait) window or fills the screen, works offline, needs no account and
stores nothing.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are found by name at run time, so no linked library brings them in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-noto-core)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

# The package as a user gets it (tests/package/check-package); it reuses this build's binary.
if(NOT MORUR_SANITIZE)
  add_test(NAME package/deb COMMAND ${CMAKE_SOURCE_DIR}/tests/package/check-package ${CMAKE_BINARY_DIR}
                                    ${CMAKE_SOURCE_DIR})
  set_tests_properties(package/deb PROPERTIES LABELS package TIMEOUT 300)
endif()
