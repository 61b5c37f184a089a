# Sources are found by folder, so a new class needs no edit here.

function(parlowen_sources out)
  set(found)
  foreach(dir IN LISTS ARGN)
    file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND found ${files})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One test executable per folder under tests/. A folder whose path holds
# /core links the Qt-free library only, so its tests build without Qt;
# tests/layers reads the source tree and links nothing of the program.
function(parlowen_tests root)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${root}/*.cpp)
  set(dirs)
  foreach(f IN LISTS all)
    get_filename_component(d ${f} DIRECTORY)
    if(NOT d STREQUAL root)
      list(APPEND dirs ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  # The builder of test databases goes into every program that links the
  # database layer; the two mains are chosen per program below.
  set(support ${root}/support/TestDatabase.cpp)
  foreach(d IN LISTS dirs)
    if(d MATCHES "/support$")
      continue()
    endif()
    file(RELATIVE_PATH rel ${root} ${d})
    string(REPLACE "/" "_" name "test_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${name} ${srcs})
    target_include_directories(${name} PRIVATE ${root})
    if(rel STREQUAL "layers")
      # Reads the source tree only: no program library.
      target_link_libraries(${name} PRIVATE GTest::gtest_main)
    elseif(rel MATCHES "(^|/)core$")
      target_link_libraries(${name} PRIVATE parlowen_core GTest::gtest_main)
      target_compile_definitions(${name} PRIVATE PARLOWEN_CORE)
    elseif(rel STREQUAL "platform/dao")
      target_link_libraries(${name} PRIVATE parlowen_dao GTest::gtest GTest::gmock)
      target_sources(${name} PRIVATE ${root}/support/gtest_main.cpp ${support})
    else()
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
      target_link_libraries(${name} PRIVATE parlowen_app Qt6::Test GTest::gtest GTest::gmock)
      target_sources(${name} PRIVATE ${root}/support/qt_gtest_main.cpp ${support})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PARLOWEN_SOURCE_DIR=${PROJECT_SOURCE_DIR};PARLOWEN_BINARY_DIR=${PROJECT_BINARY_DIR};CMAKE_COMMAND=${CMAKE_COMMAND}"
      TIMEOUT ${PARLOWEN_TEST_TIMEOUT})
  endforeach()
endfunction()

# Benchmarks are built with the project and never run by ctest.
function(parlowen_benchmarks root)
  file(GLOB srcs CONFIGURE_DEPENDS ${root}/*.cpp)
  foreach(f IN LISTS srcs)
    get_filename_component(n ${f} NAME_WE)
    add_executable(bench_${n} ${f})
    set_target_properties(bench_${n} PROPERTIES AUTOMOC ON)
    target_link_libraries(bench_${n} PRIVATE parlowen_app benchmark::benchmark Qt6::Sql)
  endforeach()
endfunction()
