# The browser build's libraries: SDL2, Bullet and Dear ImGui compiled for the web by
# scripts/web.sh into CITYBUS_WEB_PREFIX, and Debian's header-only libraries linked into
# CITYBUS_WEB_HEADERS. The targets carry the desktop build's names, so no module changes.
foreach(var CITYBUS_WEB_PREFIX CITYBUS_WEB_HEADERS)
  if(NOT IS_DIRECTORY "${${var}}")
    message(FATAL_ERROR "${var} is not set to a folder: configure the browser build through scripts/web.sh")
  endif()
endforeach()
set(web_lib "${CITYBUS_WEB_PREFIX}/lib")
# Also holds <coroutine>, which every module may include.
include_directories(SYSTEM "${CITYBUS_WEB_HEADERS}")
set(web_inc "${CITYBUS_WEB_PREFIX}/include")

function(_web_interface name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_property(TARGET ${name} PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${ARG_INCLUDES})
    set_property(TARGET ${name} PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${ARG_INCLUDES})
  endif()
  if(ARG_LIBS)
    set_property(TARGET ${name} PROPERTY INTERFACE_LINK_LIBRARIES ${ARG_LIBS})
  endif()
  if(ARG_OPTIONS)
    set_property(TARGET ${name} PROPERTY INTERFACE_COMPILE_OPTIONS ${ARG_OPTIONS})
  endif()
endfunction()

_web_interface(glm::glm INCLUDES "${CITYBUS_WEB_HEADERS}")
_web_interface(nlohmann_json::nlohmann_json INCLUDES "${CITYBUS_WEB_HEADERS}")
_web_interface(CLI11::CLI11 INCLUDES "${CITYBUS_WEB_HEADERS}")
_web_interface(Threads::Threads)
_web_interface(OpenGL::GL)
_web_interface(SDL2::SDL2 INCLUDES "${web_inc}/SDL2" LIBS "${web_lib}/libSDL2.a")
_web_interface(PkgConfig::IMGUI INCLUDES "${web_inc}/imgui" "${CITYBUS_WEB_HEADERS}/stb" "${CITYBUS_WEB_HEADERS}"
               LIBS "${web_lib}/libimgui.a" "${web_lib}/libstb.a" SDL2::SDL2)
add_library(bullet_deps INTERFACE)
target_include_directories(bullet_deps SYSTEM INTERFACE "${web_inc}/bullet")
target_link_libraries(bullet_deps INTERFACE "${web_lib}/libBulletDynamics.a" "${web_lib}/libBulletCollision.a"
                                            "${web_lib}/libLinearMath.a")

# The game catches exceptions (the command line, data files); emcc leaves catching off by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
