# Targets of the web build, standing in for the system packages the desktop build finds.
# VORN_WEB_DEPS is the prefix where scripts/web.sh installed Bullet and SDL2 built for the web.
if(NOT VORN_WEB_DEPS)
  message(FATAL_ERROR "VORN_WEB_DEPS is not set: build the web version with scripts/web.sh")
endif()

# Only the header-only libraries are taken from the system's include folder, through a folder
# of links: the whole of /usr/include would hand native headers to the web compiler.
set(VORN_WEB_SYSINC ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${VORN_WEB_SYSINC})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS ${VORN_WEB_SYSINC}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${VORN_WEB_SYSINC}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${VORN_WEB_SYSINC})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${VORN_WEB_SYSINC})

set(VORN_STB_INCLUDE_DIR ${VORN_WEB_SYSINC}/stb)
add_library(vorn_stb STATIC ${CMAKE_SOURCE_DIR}/web/stb_impl.c)
target_include_directories(vorn_stb SYSTEM PRIVATE ${VORN_STB_INCLUDE_DIR})
target_compile_options(vorn_stb PRIVATE -w)
set(STB_LIBRARY vorn_stb)

add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_include_directories(PkgConfig::EPOXY SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/web/include)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${VORN_WEB_DEPS}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${VORN_WEB_DEPS}/lib/libSDL2.a)

set(BULLET_INCLUDE_DIRS ${VORN_WEB_DEPS}/include/bullet)
set(BULLET_LIBRARIES ${VORN_WEB_DEPS}/lib/libBulletDynamics.a
  ${VORN_WEB_DEPS}/lib/libBulletCollision.a ${VORN_WEB_DEPS}/lib/libLinearMath.a)

# The JSON readers catch the parser's exceptions; routines hand control on by tail calls.
add_compile_options(-fexceptions -mtail-call)
add_link_options(-fexceptions -mtail-call)

# EM_ASM's arguments are named $0, $1...
target_compile_options(vorn_warnings INTERFACE -Wno-dollar-in-identifier-extension)
target_compile_options(vorn_warnings INTERFACE -Wno-deprecated-experimental-coroutine)
