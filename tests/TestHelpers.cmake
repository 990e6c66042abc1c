# How a test program is built and registered. Every test runs through qttest_verdict, which
# CTest's SKIP_RETURN_CODE shows as skipped where a case was skipped and none failed: a skip is
# never counted as a pass.
add_executable(qttest_verdict qttest_verdict.cpp)
target_link_libraries(qttest_verdict PRIVATE Qt6::Core tintora_warnings)
set(kTestSkipped 77)

# tintora_register_test(name LABELS labels... [APART cases...] [AS_USER cases...]
#                       [ENVIRONMENT variables...]):
# CTest's test of the program name. Each case of APART (a function, or function:tag for one row
# of its data) that may be skipped where the others pass (without a locale) is a test of its own,
# name.case, and left out of name's; so is each case of AS_USER, about files the program may not
# write, which runs as an unprivileged user where the tests run as root.
function(tintora_register_test name)
  cmake_parse_arguments(R "" "" "LABELS;APART;AS_USER;ENVIRONMENT" ${ARGN})
  set(tests ${name})
  set(except)
  foreach(case IN LISTS R_APART R_AS_USER)
    list(APPEND except --except "${case}")
  endforeach()
  add_test(NAME ${name} COMMAND qttest_verdict $<TARGET_FILE:${name}> ${except}
           WORKING_DIRECTORY ${tests_binary_dir})
  foreach(case IN LISTS R_APART)
    string(MAKE_C_IDENTIFIER "${case}" id)
    add_test(NAME ${name}.${id} COMMAND qttest_verdict $<TARGET_FILE:${name}> "${case}"
             WORKING_DIRECTORY ${tests_binary_dir})
    list(APPEND tests ${name}.${id})
  endforeach()
  foreach(case IN LISTS R_AS_USER)
    string(MAKE_C_IDENTIFIER "${case}" id)
    add_test(NAME ${name}.${id} COMMAND qttest_verdict --as-user $<TARGET_FILE:${name}> "${case}"
             WORKING_DIRECTORY ${tests_binary_dir})
    list(APPEND tests ${name}.${id})
  endforeach()
  set_tests_properties(${tests} PROPERTIES SKIP_RETURN_CODE ${kTestSkipped}
                       LABELS "${R_LABELS}" ENVIRONMENT "${R_ENVIRONMENT}")
  set_property(GLOBAL PROPERTY tintora_tests_of_${name} ${tests})
endfunction()

# tintora_test_properties(name PROPERTIES...): set_tests_properties for every test of the
# program name, its APART cases too.
function(tintora_test_properties name)
  get_property(tests GLOBAL PROPERTY tintora_tests_of_${name})
  set_tests_properties(${tests} ${ARGN})
endfunction()

# tintora_add_test(name SOURCES files... LIBS targets... [GUI] [LABELS labels...] [APART cases...]
#                  [AS_USER cases...] [ENVIRONMENT variables...])
# GUI tests run on the offscreen platform, so no display is needed. The label is unit unless
# LABELS gives others; ENVIRONMENT replaces the test's variables.
function(tintora_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;LABELS;APART;AS_USER;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test tintora_warnings)
  # Files are written in the locale's character set; the tests expect UTF-8, and the texts as
  # written (C alone would show English).
  set(env "LC_ALL=C.UTF-8" "LANGUAGE=zh_CN" ${sanitizer_env})
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_ENVIRONMENT)
    set(env ${T_ENVIRONMENT})
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  tintora_register_test(${name} LABELS ${T_LABELS} APART ${T_APART} AS_USER ${T_AS_USER}
                        ENVIRONMENT ${env})
endfunction()

# tintora_add_x11_test(name SOURCES files... LIBS targets... [LABELS labels...] [APART cases...]):
# a test on a private X server, which each test program starts and stops itself (test_xsession).
# The label is desktop unless LABELS gives others.
function(tintora_add_x11_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;APART" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_xsession Qt6::Widgets Qt6::Test
                        tintora_warnings)
  if(NOT T_LABELS)
    set(T_LABELS desktop)
  endif()
  tintora_register_test(${name} LABELS ${T_LABELS} APART ${T_APART}
                        ENVIRONMENT "LC_ALL=C.UTF-8" "LANGUAGE=zh_CN" ${sanitizer_env})
  tintora_test_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()
