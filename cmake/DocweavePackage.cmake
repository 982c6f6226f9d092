# The Debian package (`cpack -G DEB` in the build folder): everything `cmake --install` writes,
# below /opt/korvane, with kdt and docweave on the PATH through links in /usr/bin. The library
# dependencies are found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME docweave)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_CONTACT "Korvane docweave <docweave@korvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Convert FrameMaker MIF documents into linked HTML pages")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "docweave turns documents saved as MIF into linked HTML pages, driven by a mapping template.\n"
    "The package holds the converter, the template tool kdt, the FrameMaker plug-in and kvsetup,\n"
    "which installs them into a FrameMaker home directory.")
# The package's files are staged with DESTDIR, so that the links below land in the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /opt/korvane)
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/korvane)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# Graphics a browser cannot show are made into PNG and SVG by these programs when they are there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ghostscript, libwmf-bin")
# The links are the package's alone: a plain `cmake --install` writes nothing outside its prefix.
set(CPACK_CUSTOM_INSTALL_VARIABLES DOCWEAVE_PATH_LINKS=ON)
install(CODE [[
  if(DOCWEAVE_PATH_LINKS)
    file(MAKE_DIRECTORY "$ENV{DESTDIR}/usr/bin")
    foreach(program kdt docweave)
      file(CREATE_LINK "${CMAKE_INSTALL_PREFIX}/bin/${program}" "$ENV{DESTDIR}/usr/bin/${program}"
           SYMBOLIC)
    endforeach()
  endif()]])
include(CPack)
