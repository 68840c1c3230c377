# Shared compile settings for every target of the game.
add_library(qv_options INTERFACE)
target_compile_options(qv_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# The same seed gives the same fight in every build: no fast-math, no fused multiply-add.
target_compile_options(qv_options INTERFACE -ffp-contract=off)
if(QV_WERROR)
  target_compile_options(qv_options INTERFACE -Werror)
endif()
if(QV_SANITIZE)
  target_compile_options(qv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(qv_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(qv_options INTERFACE QV_VERSION="${PROJECT_VERSION}"
  QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# qv_library(<folder> DEPS <targets...>): a static library of every .cpp directly in src/<folder>
# (subfolders with their own CMakeLists.txt are separate targets).
# A folder without sources yet becomes an interface library, so the layering is declared already.
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${name}/*.cpp")
  if(sources)
    add_library(qv_${name} STATIC ${sources})
    target_include_directories(qv_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(qv_${name} PUBLIC ${ARG_DEPS} qv_options)
  else()
    add_library(qv_${name} INTERFACE)
    target_include_directories(qv_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(qv_${name} INTERFACE ${ARG_DEPS} qv_options)
  endif()
endfunction()

# qv_test_suite(<name> DIR <folder> LIBS <targets...> LABELS <labels...>): one GoogleTest program of
# every .cpp in <folder>, registered with CTest as one test under the given labels.
function(qv_test_suite name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} qv_test_support GTest::gtest GTest::gmock GTest::gtest_main qv_options)
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
  # Each suite keeps its profile files in the build folder, never in the player's own.
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}"
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;QV_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;QV_RENDER_OUT=${PROJECT_BINARY_DIR}/render_out;XDG_DATA_HOME=${PROJECT_BINARY_DIR}/test_home/${name}")
endfunction()
