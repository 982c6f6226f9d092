# The Debian package as cpack makes it from the build: its files below /opt/korvane, the /usr/bin
# links, the declared dependencies, and the packaged converter run, unpacked into a scratch root,
# on the example document with an empty profile.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DSCRATCH=... -P package_test.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND cpack -G DEB -B ${SCRATCH}/out WORKING_DIRECTORY ${BUILD_DIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(GLOB package ${SCRATCH}/out/docweave_*.deb)
if(NOT status EQUAL 0 OR NOT package)
  message(FATAL_ERROR "cpack -G DEB: status ${status}\n${out}")
endif()

execute_process(COMMAND dpkg-deb --contents ${package} OUTPUT_VARIABLE contents)
foreach(entry "./usr/bin/kdt -> /opt/korvane/bin/kdt" "./usr/bin/docweave -> /opt/korvane/bin/docweave"
              "./opt/korvane/kvsetup" "./opt/korvane/SMPSETUP.INF"
              "./opt/korvane/lib/docweave/fminit/docweave.so"
              "./opt/korvane/lib/docweave/fminit/docweave/vintner.kdt")
  string(FIND "${contents}" "${entry}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${entry}:\n${contents}")
  endif()
endforeach()
if(contents MATCHES "\\./usr/local|\\./usr/bin/[^kd\n]")
  message(FATAL_ERROR "the package puts files outside /opt/korvane and its links:\n${contents}")
endif()
execute_process(COMMAND dpkg-deb --field ${package} Depends OUTPUT_VARIABLE depends)
foreach(library libc6 libqt6widgets6 libre2)
  if(NOT depends MATCHES "${library}")
    message(FATAL_ERROR "the package does not declare ${library}: ${depends}")
  endif()
endforeach()

set(root ${SCRATCH}/root)
execute_process(COMMAND dpkg-deb --extract ${package} ${root} RESULT_VARIABLE status)
file(MAKE_DIRECTORY ${SCRATCH}/profile)
file(COPY ${SOURCE_DIR}/examples/manual.mif DESTINATION ${SCRATCH}/doc)
set(ENV{KORVANE_PROFILE_DIR} ${SCRATCH}/profile)
execute_process(COMMAND ${root}/opt/korvane/bin/docweave convert ${SCRATCH}/doc/manual.mif
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT out STREQUAL "HTML conversion complete.\n" OR
   NOT EXISTS ${SCRATCH}/doc/manual.htm)
  message(FATAL_ERROR "the packaged docweave: status ${status}\n${out}${err}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
