# docweave_component(NAME [DEPS lib...]): one library per component folder.
# Sources are the folder's *.cc files except *_test.cc, *_main.cc, the
# other platform's *-windows.cc and the window kit's *-qt.cc (which the
# folder builds itself); tests are the folder's other *_test.cc files,
# linked into NAME_tests and registered with ctest (when BUILD_TESTING is on).
function(docweave_component name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "(_test|_main|-windows|-qt)\\.cc?$")
  if(srcs)
    add_library(${name} STATIC ${srcs} ${DOCWEAVE_EXTRA_SOURCES_${name}})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cc)
  list(FILTER tests EXCLUDE REGEX "-qt_test\\.cc$")
  if(tests AND BUILD_TESTING)
    add_executable(${name}_tests ${tests})
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${name} ${A_TEST_DEPS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
      DOCWEAVE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      DOCWEAVE_BINARY_DIR="${CMAKE_BINARY_DIR}"
      DOCWEAVE_SHARED_DIR="${DOCWEAVE_SHARED_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "DOCWEAVE_SHARED_DIR=${DOCWEAVE_SHARED_DIR}")
  endif()
  # Each NAME_main.cc is the small main of a program NAME over this library
  # (build/bin); programs listed in DOCWEAVE_FMHOME_PROGRAMS go to build/fmhome.
  file(GLOB mains CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_main.cc)
  foreach(main ${mains})
    get_filename_component(prog ${main} NAME_WE)
    string(REGEX REPLACE "_main$" "" prog ${prog})
    add_executable(${prog} ${main})
    target_link_libraries(${prog} PRIVATE ${name})
    if(prog IN_LIST DOCWEAVE_FMHOME_PROGRAMS)
      set_target_properties(${prog} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${DOCWEAVE_FMHOME_DIR})
    endif()
  endforeach()
endfunction()

