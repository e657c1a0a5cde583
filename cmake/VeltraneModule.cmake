# Qt folders (ui, manual, app, the tools' dialogs) turn on AUTOMOC/AUTORCC in their own
# CMakeLists, so the engine is never run through moc.
# Each source folder is one static library made of the files in it, so adding a file to a
# folder needs no edit of a shared build file. Files ending in _dialog/_widget (Qt) are left
# to the folder's own Qt library.
function(veltrane_module name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Test programs sit outside a Program folder, so their data folders are the XDG ones: keep them
# in the build tree instead of the home folder.
set(VELTRANE_TEST_XDG "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/tests/xdg/data;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/tests/xdg/state;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/tests/xdg/cache")

# One GoogleTest executable per test folder; every test case is its own CTest test, so ctest -j
# runs them in parallel and each gets a fresh process (and its own loopback server).
function(veltrane_gtest name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} veltrane_test_support GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "VELTRANE_SETTINGS=${CMAKE_BINARY_DIR}/tests/unused-settings.conf;${VELTRANE_TEST_XDG}")
endfunction()

# Widget tests: each *_test.cpp is a QtTest program of its own, run offscreen.
function(veltrane_qtest)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    foreach(src IN LISTS sources)
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        target_link_libraries(${name} PRIVATE ${ARG_DEPS} veltrane_test_support Qt6::Test)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT
            "QT_QPA_PLATFORM=offscreen;VELTRANE_SETTINGS=${CMAKE_BINARY_DIR}/tests/unused-settings.conf;${VELTRANE_TEST_XDG}")
    endforeach()
endfunction()
