# Box2D for both builds: Debian's source package of 2.4.1 (fetched once by tools/debian-source.sh into
# <build>/libs/src), patched so its sines, cosines, arc tangents and exponentials are the engine's
# deterministic ones (box2d/deterministic-math.patch), and compiled here with the game's own float flags.
# The same source with the same float semantics gives the same physics steps on the desktop and in the
# browser. Included by the top CMakeLists.txt; defines the target box2d (alias box2d::box2d).

set(ZANFRAY_BOX2D_UPSTREAM "${CMAKE_BINARY_DIR}/libs/src/box2d-2.4.1")
set(ZANFRAY_BOX2D_PATCH "${CMAKE_SOURCE_DIR}/box2d/deterministic-math.patch")
if(NOT EXISTS "${ZANFRAY_BOX2D_UPSTREAM}/include/box2d/b2_math.h")
  message(STATUS "Fetching Box2D's Debian source package into ${CMAKE_BINARY_DIR}/libs/src")
  execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/tools/debian-source.sh" "${CMAKE_BINARY_DIR}/libs" box2d
    RESULT_VARIABLE fetch_rc OUTPUT_VARIABLE fetched_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT fetch_rc EQUAL 0)
    message(FATAL_ERROR "Box2D's source package could not be fetched (see the messages above)")
  endif()
  if(NOT EXISTS "${ZANFRAY_BOX2D_UPSTREAM}/include/box2d/b2_math.h")
    message(FATAL_ERROR "Debian's box2d source is ${fetched_dir}; the game's physics is built on 2.4.1")
  endif()
endif()

# The patched copy is made again whenever the patch changes.
set(ZANFRAY_BOX2D_DIR "${CMAKE_BINARY_DIR}/box2d")
file(SHA256 "${ZANFRAY_BOX2D_PATCH}" box2d_patch_hash)
set(box2d_stamp "${ZANFRAY_BOX2D_DIR}/patched.sha256")
set(box2d_applied "")
if(EXISTS "${box2d_stamp}")
  file(READ "${box2d_stamp}" box2d_applied)
endif()
if(NOT box2d_applied STREQUAL box2d_patch_hash)
  file(REMOVE_RECURSE "${ZANFRAY_BOX2D_DIR}")
  file(COPY "${ZANFRAY_BOX2D_UPSTREAM}/include" "${ZANFRAY_BOX2D_UPSTREAM}/src" DESTINATION "${ZANFRAY_BOX2D_DIR}")
  execute_process(COMMAND patch -p1 --forward --batch --no-backup-if-mismatch -i "${ZANFRAY_BOX2D_PATCH}"
    WORKING_DIRECTORY "${ZANFRAY_BOX2D_DIR}" RESULT_VARIABLE patch_rc OUTPUT_VARIABLE patch_out ERROR_VARIABLE patch_out)
  if(NOT patch_rc EQUAL 0)
    message(FATAL_ERROR "box2d/deterministic-math.patch does not apply to ${ZANFRAY_BOX2D_UPSTREAM}:\n${patch_out}")
  endif()
  file(WRITE "${box2d_stamp}" "${box2d_patch_hash}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZANFRAY_BOX2D_PATCH}")

file(GLOB box2d_sources "${ZANFRAY_BOX2D_DIR}/src/*/*.cpp")
# Its step timer is replaced by one that reads no clock (box2d/b2_timer_off.cpp).
list(FILTER box2d_sources EXCLUDE REGEX ".*/b2_timer\\.cpp$")
list(APPEND box2d_sources "${CMAKE_SOURCE_DIR}/box2d/b2_timer_off.cpp")
add_library(box2d STATIC ${box2d_sources})
target_include_directories(box2d PUBLIC "${ZANFRAY_BOX2D_DIR}/include" PRIVATE "${ZANFRAY_BOX2D_DIR}/src")
target_link_libraries(box2d PUBLIC det_math)
target_compile_options(box2d PRIVATE -w)  # its own code, as Debian ships it
add_library(box2d::box2d ALIAS box2d)
