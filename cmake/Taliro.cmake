# Shared build settings and helpers for the subsystem libraries.

set(TALIRO_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# The headers nearly every translation unit includes; compiled once per target.
set(TALIRO_CORE_PCH <QtCore/QObject> <QtCore/QString> <QtCore/QVariant>
    <QtCore/QList> <QtCore/QHash> <QtCore/QMap> <QtCore/QJsonObject>
    <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QPointer> <functional>
    <memory>)
set(TALIRO_WIDGETS_PCH ${TALIRO_CORE_PCH} <QtWidgets/QWidget> <QtWidgets/QLabel>
    <QtWidgets/QPushButton> <QtGui/QPainter> <QtGui/QColor>)

# Every library of a kind shares one precompiled header, and every test the
# test support's: a copy per target is some 200 MB with debug information and
# a compile of its own, for dozens of targets.
function(_taliro_pch_donor target pch)
  if(TARGET ${target})
    return()
  endif()
  add_library(${target} OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PchAnchor.cpp)
  target_compile_options(${target} PRIVATE ${TALIRO_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_precompile_headers(${target} PRIVATE ${pch})
endfunction()

# CMake 3.25's moc step under Ninja re-runs only when a header it already
# knows changes, so a new Q_OBJECT file added by glob would link without its
# moc code. When a target's file list changes, its moc stamp is removed so
# the step runs again.
function(taliro_autogen_on_new_files target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  string(REPLACE ";" "\n" content "${ARGN}")
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${list_file} "${content}")
  endif()
endfunction()

# The layers, bottom to top. A library may link libraries of its own layer
# or below, never above (checked by taliro_check_links at the end of the
# configure step):
#   core      src/core/
#   platform  src/platform/<layer>/
#   model     every other library without WIDGETS (api, signalling, media
#             models, the subsystems' model libraries)
#   widgets   libraries with WIDGETS outside src/platform/
#   program   the programs and the stand-in service
set(TALIRO_LAYERS core platform model widgets program)

function(_taliro_layer_of out dir widgets)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${dir})
  if(rel STREQUAL "core" OR rel MATCHES "^core/")
    set(layer core)
  elseif(rel MATCHES "^platform/")
    set(layer platform)
  elseif(rel MATCHES "^\\.\\.")
    set(layer program) # outside src/: the stand-in and other tools
  elseif(widgets)
    set(layer widgets)
  else()
    set(layer model)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# Sets a target's layer and lists it for the link check.
function(taliro_set_layer target layer)
  set_property(TARGET ${target} PROPERTY TALIRO_LAYER ${layer})
  set_property(GLOBAL APPEND PROPERTY TALIRO_LAYERED_TARGETS ${target})
endfunction()

# The sources of DIR and of its subfolders, except subfolders that have a
# CMakeLists.txt of their own (they are libraries or programs themselves).
function(_taliro_folder_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.inc)
  file(GLOB_RECURSE own_lists ${dir}/*/CMakeLists.txt)
  foreach(list_file IN LISTS own_lists)
    get_filename_component(sub ${list_file} DIRECTORY)
    list(FILTER found EXCLUDE REGEX "^${sub}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# What every library and program of ours shares: moc for new files, includes
# by path from src/, the warnings.
function(_taliro_target_common target scope)
  taliro_autogen_on_new_files(${target} ${ARGN})
  target_include_directories(${target} ${scope} ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${TALIRO_WARNINGS})
endfunction()

# taliro_library(<target> [WIDGETS] [DIR <dir>] [SOURCES ...] LIBS ...)
# A static library of the .cpp/.h files of DIR (default: the current folder)
# and its subfolders without a CMakeLists.txt of their own. Every library
# includes by path from src/ ("core/Log.h"), so two headers of one name never
# shadow each other. Without WIDGETS it links Qt Core/Network only, so a
# stray widget include fails to build.
function(taliro_library target)
  cmake_parse_arguments(ARG "WIDGETS" "DIR" "LIBS;SOURCES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  _taliro_folder_sources(sources ${ARG_DIR})
  _taliro_layer_of(layer ${ARG_DIR} "${ARG_WIDGETS}")
  set(compiled ${sources} ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # Headers only: a library that compiles nothing.
    add_library(${target} INTERFACE ${sources})
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE Qt6::Core ${ARG_LIBS})
    taliro_set_layer(${target} ${layer})
    return()
  endif()
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})
  _taliro_target_common(${target} PUBLIC ${sources} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network ${ARG_LIBS})
    _taliro_pch_donor(taliro_pch_widgets "${TALIRO_WIDGETS_PCH}"
      Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
    target_precompile_headers(${target} REUSE_FROM taliro_pch_widgets)
  else()
    target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Network ${ARG_LIBS})
    _taliro_pch_donor(taliro_pch_core "${TALIRO_CORE_PCH}" Qt6::Core Qt6::Network)
    target_precompile_headers(${target} REUSE_FROM taliro_pch_core)
  endif()
  taliro_set_layer(${target} ${layer})
endfunction()

# taliro_program(<target> [DIR <dir>] LIBS ...)
# An executable of the files of DIR (default: the current folder), at the top
# of the link graph.
function(taliro_program target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  _taliro_folder_sources(sources ${ARG_DIR})
  add_executable(${target} ${sources})
  _taliro_target_common(${target} PRIVATE ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  taliro_set_layer(${target} program)
endfunction()

# taliro_test(<name> [SOURCES ...] LIBS ...)
# Without SOURCES: every .cpp of the current folder, so several people can add
# test files to one folder without touching this list.
# A GoogleTest executable with the shared test main (QApplication offscreen,
# a private HOME), registered with CTest test by test.
function(taliro_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return() # a folder whose tests have not been written yet
  endif()
  add_executable(${name} ${ARG_SOURCES})
  taliro_autogen_on_new_files(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TALIRO_WARNINGS})
  target_link_libraries(${name} PRIVATE taliro_test_support ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM taliro_test_support)
  set(sanitizer_env)
  if(TALIRO_SANITIZE)
    _taliro_links_web_engine(web_engine ${ARG_LIBS})
    if(web_engine)
      # The web engine's browser frees some of its own objects through a base
      # of another size, which AddressSanitizer's size check reports on every
      # page closed. The check stays on for the programs without the engine.
      set(sanitizer_env ENVIRONMENT_MODIFICATION
        "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
    endif()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;GST_REGISTRY=${TALIRO_GST_REGISTRY}"
               FIXTURES_REQUIRED gst_registry
               TIMEOUT 120
               ${sanitizer_env})
endfunction()

# _taliro_links_web_engine(<out> <libraries>...)
# TRUE when the libraries link the web engine, themselves or through ours.
function(_taliro_links_web_engine out)
  set(queue ${ARGN})
  set(seen)
  while(queue)
    list(POP_FRONT queue lib)
    if(lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib MATCHES "^Qt6?::WebEngine")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${lib})
      continue()
    endif()
    get_target_property(imported ${lib} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(deps ${lib} LINK_LIBRARIES)
    endif()
    foreach(dep IN LISTS deps)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      list(APPEND queue ${dep})
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# taliro_add_subdirectories([DIR <dir>])
# Adds every immediate subfolder of DIR (default: the current folder) that has
# a CMakeLists.txt, so a new subsystem, layer or test folder needs no edit here.
function(taliro_add_subdirectories)
  cmake_parse_arguments(ARG "" "DIR" "" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB children LIST_DIRECTORIES true ${ARG_DIR}/*)
  foreach(dir IN LISTS children)
    if(EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
