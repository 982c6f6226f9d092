# Runs miftrace over every file of the shared MIF corpus; each run must end with status 0 (a
# sanitizer report ends it otherwise). Says "no MIF corpus", which marks the test skipped, when
# the corpus is absent.
file(GLOB files "${CORPUS}/*")
if(NOT files)
  message("no MIF corpus at ${CORPUS}: skipped")
  return()
endif()
set(failed 0)
foreach(f ${files})
  execute_process(COMMAND ${MIFTRACE} ${f} OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message("miftrace ${f}: status ${rc}\n${err}")
    math(EXPR failed "${failed} + 1")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed} corpus files failed")
endif()
