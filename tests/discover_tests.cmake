# Run by CTest before the tests (see velmora_test_folder in CMakeLists.txt):
# lists the tests of one folder's executable and names each after the file
# that holds it, "<folder>_<file>.Suite.Case", so that a failing test names
# its file although the files of a folder share one executable. The naming of
# each test is CMake's own (GoogleTestAddTests), asked for one file at a time.
#
# In: EXECUTABLE, LAYER, WORK_DIR, OUT (the file of add_test calls to write),
#     PROPERTIES (test properties), GTEST_SCRIPT (GoogleTestAddTests.cmake).

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
if(NOT EXISTS "${EXECUTABLE}")
  get_filename_component(_exe_name "${EXECUTABLE}" NAME)
  add_test(${_exe_name}_NOT_BUILT ${_exe_name}_NOT_BUILT)
elseif(NOT EXISTS "${OUT}" OR NOT "${OUT}" IS_NEWER_THAN "${EXECUTABLE}" OR NOT "${OUT}" IS_NEWER_THAN
                                                                     "${CMAKE_CURRENT_LIST_FILE}")
  set(_json "${OUT}.json")
  execute_process(
    COMMAND "${EXECUTABLE}" --gtest_list_tests "--gtest_output=json:${_json}"
    WORKING_DIRECTORY "${WORK_DIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _output
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0 OR NOT EXISTS "${_json}")
    message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${_result}):\n${_output}")
  endif()
  file(READ "${_json}" _list)

  # The tests of each file, as gtest names them ("Suite.Case"), in the order listed.
  set(_files)
  set(_seen)
  string(JSON _suites LENGTH "${_list}" testsuites)
  math(EXPR _last_suite "${_suites} - 1")
  foreach(_s RANGE ${_last_suite})
    string(JSON _suite GET "${_list}" testsuites ${_s})
    string(JSON _suite_name GET "${_suite}" name)
    string(JSON _cases LENGTH "${_suite}" testsuite)
    math(EXPR _last_case "${_cases} - 1")
    foreach(_c RANGE ${_last_case})
      string(JSON _case GET "${_suite}" testsuite ${_c})
      string(JSON _case_name GET "${_case}" name)
      string(JSON _case_file GET "${_case}" file)
      get_filename_component(_file "${_case_file}" NAME_WE)
      set(_full "${_suite_name}.${_case_name}")
      # One name, one test: ctest runs a test by its gtest name alone.
      if("${_full}" IN_LIST _seen)
        message(FATAL_ERROR "${EXECUTABLE}: two tests named ${_full}; a name may be used once in a test folder")
      endif()
      list(APPEND _seen "${_full}")
      if(NOT _file IN_LIST _files)
        list(APPEND _files "${_file}")
        set(_filter_${_file})
      endif()
      string(APPEND _filter_${_file} ":${_full}")
    endforeach()
  endforeach()

  include("${GTEST_SCRIPT}")
  set(_includes "")
  foreach(_file ${_files})
    string(SUBSTRING "${_filter_${_file}}" 1 -1 _filter)
    set(_file_out "${OUT}.${_file}.cmake")
    # CMake's writer appends after its first file; each file here is written anew.
    set(flush_tests_MODE WRITE)
    gtest_discover_tests_impl(
      TEST_EXECUTABLE "${EXECUTABLE}"
      TEST_WORKING_DIR "${WORK_DIR}"
      TEST_PROPERTIES ${PROPERTIES}
      TEST_PREFIX "${LAYER}_${_file}."
      TEST_FILTER "${_filter}"
      TEST_LIST "${LAYER}_${_file}_TESTS"
      CTEST_FILE "${_file_out}"
      TEST_DISCOVERY_TIMEOUT 120)
    string(APPEND _includes "include(\"${_file_out}\")\n")
  endforeach()
  file(WRITE "${OUT}" "${_includes}")
endif()
if(EXISTS "${OUT}")
  include("${OUT}")
endif()
cmake_policy(POP)
