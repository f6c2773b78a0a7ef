# propwash_add_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest executable, its cases registered with CTest.
function(propwash_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null;PROPWASH_ASSETS=${PROPWASH_ASSETS_DIR}")
endfunction()

# Adds every direct subdirectory of DIR that has a CMakeLists.txt, in name order.
function(propwash_add_subdirs DIR)
  file(GLOB children RELATIVE ${DIR} CONFIGURE_DEPENDS ${DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child ${children})
    get_filename_component(sub ${child} DIRECTORY)
    add_subdirectory(${DIR}/${sub})
  endforeach()
endfunction()
