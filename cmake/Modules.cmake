# Dependencies are linked once every folder is known, and only those that exist: a folder may
# name a sibling module that a given checkout does not have yet.
function(_link_existing_deps target scope)
  get_property(deps TARGET ${target} PROPERTY CITYBUS_DEPS)
  foreach(dep ${deps})
    if(TARGET ${dep} OR dep MATCHES "^-" OR dep MATCHES "::")
      target_link_libraries(${target} ${scope} ${dep})
    endif()
  endforeach()
endfunction()

# Deferred arguments are read when the call runs; bake the values in now.
function(_defer_link target scope)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _link_existing_deps [[${target}]] [[${scope}]])")
endfunction()

# add_game_library(<target> [DEPS <targets>...])
# One library per source folder, built from every .cpp beside its CMakeLists.txt.
function(add_game_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    set(scope INTERFACE)
  endif()
  list(REMOVE_ITEM ARG_DEPS ${target})
  set_property(TARGET ${target} PROPERTY CITYBUS_DEPS ${ARG_DEPS})
  _defer_link(${target} ${scope})
endfunction()

# Every game folder may call into every other (the components reach each other directly), so
# they all name the same list; the linker resolves the cycles between the static libraries.
set(CITYBUS_GAME_LIBS game_state game_trip game_bus game_passengers game_hud game_frontend game_city
    platform_scene platform_time platform_log platform_storage platform_app platform_physics platform_vehicle
    platform_path platform_anim platform_audio platform_ui platform_render platform_input platform_ads platform_files glm::glm)

# add_game_tests(<target> [DEPS <targets>...] [LABELS <labels>...])
# One test binary per test folder, from every .cpp in it; each TEST becomes a ctest case.
function(add_game_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()  # a folder whose tests have not landed yet
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  set_property(TARGET ${target} PROPERTY CITYBUS_DEPS ${ARG_DEPS})
  _defer_link(${target} PRIVATE)
  target_compile_definitions(${target} PRIVATE CITYBUS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               CITYBUS_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${labels}")
endfunction()

# add_game_benchmark(<target> [DEPS <targets>...])
function(add_game_benchmark target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/bench")
  target_link_libraries(${target} PRIVATE benchmark::benchmark)
  set_property(TARGET ${target} PROPERTY CITYBUS_DEPS ${ARG_DEPS})
  _defer_link(${target} PRIVATE)
endfunction()
