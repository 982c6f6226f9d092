# What `cmake --install` puts where. The converter finds its template below FMHome, by default the
# folder that holds the program: so the whole FMHome (converter, host stand-in, maker.ini, the
# plug-in and fminit/) is installed in lib/docweave/, and bin/docweave is a link to the converter.
# The other programs go to bin/, the manual pages to share/man/.
include(GNUInstallDirs)
set(DOCWEAVE_INSTALL_FMHOME ${CMAKE_INSTALL_LIBDIR}/docweave)
install(TARGETS docweave frame RUNTIME DESTINATION ${DOCWEAVE_INSTALL_FMHOME})
install(TARGETS docweave_plugin LIBRARY DESTINATION ${DOCWEAVE_INSTALL_FMHOME}/fminit)
install(FILES ${DOCWEAVE_FMHOME_DIR}/maker.ini DESTINATION ${DOCWEAVE_INSTALL_FMHOME})
install(FILES ${DOCWEAVE_FMHOME_DIR}/fminit/docweave/vintner.kdt
              ${DOCWEAVE_FMHOME_DIR}/fminit/docweave/moreinfo.doc
              ${DOCWEAVE_FMHOME_DIR}/fminit/docweave/vintner.toc
              ${DOCWEAVE_FMHOME_DIR}/fminit/docweave/readme.wri
        DESTINATION ${DOCWEAVE_INSTALL_FMHOME}/fminit/docweave)
install(TARGETS kdt miftrace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The link is made where the installation goes (--prefix and DESTDIR included), relative to it.
foreach(dir BINDIR LIBDIR)
  cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_${dir} BASE_DIRECTORY /prefix OUTPUT_VARIABLE ${dir}_in_prefix)
endforeach()
file(RELATIVE_PATH docweave_link ${BINDIR_in_prefix} ${LIBDIR_in_prefix}/docweave/docweave)
install(CODE "
  set(bin [[${CMAKE_INSTALL_BINDIR}]])
  cmake_path(ABSOLUTE_PATH bin BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
  set(bin \"\$ENV{DESTDIR}\${bin}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK [[${docweave_link}]] \"\${bin}/docweave\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/docweave -> ${docweave_link}\")")

# The manual pages are made by help2man from the programs' --help texts, so that both say the same.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man_dir ${CMAKE_BINARY_DIR}/man)
  set(pages)
  foreach(entry "docweave|convert FrameMaker MIF documents into linked HTML pages"
                "kdt|create, inspect, convert and check docweave mapping templates")
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 program)
    list(GET entry 1 summary)
    add_custom_command(
      OUTPUT ${man_dir}/${program}.1
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
      COMMAND ${HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
              --name=${summary} --output=${man_dir}/${program}.1 $<TARGET_FILE:${program}>
      DEPENDS ${program}
      COMMENT "help2man ${program}.1"
      VERBATIM)
    list(APPEND pages ${man_dir}/${program}.1)
  endforeach()
  add_custom_target(manpages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: the manual pages docweave.1 and kdt.1 are not made")
endif()
