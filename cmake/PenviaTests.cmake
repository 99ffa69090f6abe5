# The shared test data: beside the source tree where the project's own machines keep it. Tests
# that read it skip, saying why, where it is absent (as in a plain clone).
set(PENVIA_TESTDATA_DIR "${PROJECT_SOURCE_DIR}/../shared/testdata" CACHE PATH
    "The shared test data that some tests read")

# penvia_add_test(NAME SOURCES... LIBS ...): one GoogleTest program, registered with CTest.
function(penvia_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  # Every test program starts from the same environment (tests/support/UTestEnvironment.cpp):
  # a home folder in the build tree, never the user's own, and the pane in English.
  set(home ${PROJECT_BINARY_DIR}/test-home)
  file(MAKE_DIRECTORY ${home})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/UTestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests may include any part of the source tree; only the layers' own libraries are fenced.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Tests find the source and build trees through the macros PENVIA_SOURCE_DIR and
  # PENVIA_BINARY_DIR.
  target_compile_definitions(${name} PRIVATE
    PENVIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PENVIA_BINARY_DIR="${PROJECT_BINARY_DIR}"
    PENVIA_TESTDATA_DIR="${PENVIA_TESTDATA_DIR}" PENVIA_VERSION="${PROJECT_VERSION}"
    PENVIA_TEST_HOME="${home}")
  # Tests that start the real driver find its programs through the macros TABLETDRIVERD_PATH
  # and TABLETCTL_PATH, which penvia_test_support passes on; the programs are built first.
  if(TARGET tabletdriverd AND TARGET tabletctl)
    add_dependencies(${name} tabletdriverd tabletctl)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
