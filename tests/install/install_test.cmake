# `cmake --install` into a scratch prefix, as a packager would, then the installed converter on the
# example document: it must find its default template through the bin/ link, write the pages into
# the -o folder (none beside the document) and name the graphic relative to that folder.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DSCRATCH=... -DMANPAGES=ON|OFF -P install_test.cmake
file(REMOVE_RECURSE ${SCRATCH})
set(prefix ${SCRATCH}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(expected bin/docweave bin/kdt bin/miftrace lib/docweave/docweave lib/docweave/frame
             lib/docweave/maker.ini lib/docweave/fminit/docweave.so
             lib/docweave/fminit/docweave/vintner.kdt lib/docweave/fminit/docweave/moreinfo.doc
             lib/docweave/fminit/docweave/vintner.toc lib/docweave/fminit/docweave/readme.wri)
if(MANPAGES)
  list(APPEND expected share/man/man1/docweave.1 share/man/man1/kdt.1)
endif()
foreach(file ${expected})
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(NOT IS_SYMLINK ${prefix}/bin/docweave)
  message(FATAL_ERROR "bin/docweave is not a link to lib/docweave/docweave")
endif()

file(MAKE_DIRECTORY ${SCRATCH}/profile)
file(COPY ${SOURCE_DIR}/examples/manual.mif ${SOURCE_DIR}/examples/press.gif
     DESTINATION ${SCRATCH}/example)
set(ENV{KORVANE_PROFILE_DIR} ${SCRATCH}/profile)
execute_process(COMMAND ${prefix}/bin/docweave convert -o ${SCRATCH}/site
                        ${SCRATCH}/example/manual.mif
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT out STREQUAL "HTML conversion complete.\n")
  message(FATAL_ERROR "the installed docweave: status ${status}\n${out}${err}")
endif()
file(GLOB pages ${SCRATCH}/example/*.htm)
if(pages)
  message(FATAL_ERROR "pages were written beside the example: ${pages}")
endif()
file(RELATIVE_PATH image ${SCRATCH}/site ${SCRATCH}/example/press.gif)
file(GLOB pages ${SCRATCH}/site/*.htm)
set(found OFF)
foreach(page ${pages})
  file(READ ${page} html)
  string(FIND "${html}" "src=\"${image}\"" at)
  if(NOT at EQUAL -1)
    set(found ON)
  endif()
endforeach()
if(NOT found)
  message(FATAL_ERROR "no page of ${SCRATCH}/site names the graphic as ${image}")
endif()
