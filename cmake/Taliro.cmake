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

# taliro_link_libraries_of(<out> <target>)
# What TARGET links: its interface libraries for an interface library, its
# link libraries otherwise; empty when it links nothing.
function(taliro_link_libraries_of out target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(deps ${target} LINK_LIBRARIES)
  endif()
  if(NOT deps)
    set(deps "")
  endif()
  set(${out} ${deps} PARENT_SCOPE)
endfunction()

# The libraries of ours that ITEMS link, directly or through others (OURS),
# and what the libraries of ours among them link from outside (Qt, the
# system's libraries) (OUTSIDE).
function(_taliro_link_closure ours_out outside_out)
  set(ours "")
  set(outside "")
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
      set(item "${CMAKE_MATCH_1}")
    endif()
    set(layer "")
    if(TARGET "${item}")
      get_target_property(layer ${item} TALIRO_LAYER)
    endif()
    if(NOT layer)
      if(NOT item IN_LIST outside)
        list(APPEND outside "${item}")
      endif()
      continue()
    endif()
    if(item IN_LIST ours)
      continue()
    endif()
    list(APPEND ours ${item})
    taliro_link_libraries_of(deps ${item})
    if(deps)
      list(APPEND queue ${deps})
    endif()
  endwhile()
  set(${ours_out} ${ours} PARENT_SCOPE)
  set(${outside_out} ${outside} PARENT_SCOPE)
endfunction()

# Whether LIB is an archive of compiled code of its own (the resources'
# library hands its objects on to what links it instead).
function(_taliro_is_archive out lib)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(type ${lib} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  get_target_property(sources ${lib} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# taliro_module(<target> PROGRAM <program> LIBS ...)
# A shared module that PROGRAM loads at run time (built beside it, and with
# it), made of LIBS and what they link, except what PROGRAM links itself:
# the module finds that in the program. A static library linked into both
# would give each its own copy of every static object (two
# NotificationCenters, two Preferences, two ShellFactories: pages installed
# into one, the shell reading the other). So the program holds its
# libraries whole and exports their symbols, and the module is linked
# without them; its references to them bind to the program's copy when it
# loads. The link lines are made at the end of the configure step, once
# every library is known. Static libraries may go into a shared object only
# when compiled position-independent: ours are, as Qt requires of all code
# that uses it (Qt6::Core adds -fPIC to every target linking it).
function(taliro_module target)
  cmake_parse_arguments(ARG "" "PROGRAM" "LIBS" ${ARGN})
  add_library(${target} MODULE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PchAnchor.cpp)
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:${ARG_PROGRAM}>)
  # Building the program builds what it loads.
  add_dependencies(${ARG_PROGRAM} ${target})
  taliro_set_layer(${target} program)
  # A deferred call reads variables when it runs: the values go in now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
    CALL _taliro_module_link [[${target}]] [[${ARG_PROGRAM}]] ${ARG_LIBS})")
endfunction()

function(_taliro_module_link target program)
  set(libs ${ARGN})
  get_target_property(program_libs ${program} LINK_LIBRARIES)
  _taliro_link_closure(provided ignored ${program_libs})
  _taliro_link_closure(wanted ignored ${libs})

  # The program: every library of ours it links, whole, ahead of the rest
  # (a member already loaded is not loaded again from a later mention).
  set(whole "")
  foreach(lib IN LISTS provided)
    _taliro_is_archive(archive ${lib})
    if(archive)
      list(APPEND whole "$<TARGET_FILE:${lib}>")
    endif()
  endforeach()
  set_property(TARGET ${program} PROPERTY LINK_LIBRARIES
    "-Wl,--whole-archive" ${whole} "-Wl,--no-whole-archive" ${program_libs})
  get_target_property(exports ${program} ENABLE_EXPORTS)
  if(NOT exports)
    message(FATAL_ERROR "${program} loads ${target}: it must export its symbols (ENABLE_EXPORTS)")
  endif()

  # The module: LIBS whole (nothing in it calls their entry point), the rest
  # of its own libraries as needed, by file, so that CMake adds none of the
  # program's libraries after them; then what those link from outside.
  set(own "")
  set(outside "")
  foreach(lib IN LISTS wanted)
    if(lib IN_LIST provided)
      continue()
    endif()
    _taliro_is_archive(archive ${lib})
    if(NOT archive)
      continue()
    endif()
    if(NOT lib IN_LIST libs)
      list(APPEND own "$<TARGET_FILE:${lib}>")
    endif()
    add_dependencies(${target} ${lib})
    get_target_property(deps ${lib} LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      set(layer "")
      if(TARGET "${dep}")
        get_target_property(layer ${dep} TALIRO_LAYER)
      endif()
      if(NOT layer)
        list(APPEND outside "${dep}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES outside)
  set(entry "")
  foreach(lib IN LISTS libs)
    list(APPEND entry "$<TARGET_FILE:${lib}>")
  endforeach()
  target_link_libraries(${target} PRIVATE
    "-Wl,--whole-archive" ${entry} "-Wl,--no-whole-archive"
    "-Wl,--start-group" ${own} "-Wl,--end-group" ${outside})
endfunction()

# taliro_test(<name> [SOURCES ...] LIBS ... [PROCESSORS <n>])
# Without SOURCES: every .cpp of the current folder, so several people can add
# test files to one folder without touching this list. PROCESSORS: how many of
# ctest's parallel slots each test takes, for tests that keep several cores
# busy (ctest takes no more than its parallel level).
# A GoogleTest executable with the shared test main (QApplication offscreen,
# a private HOME), registered with CTest test by test.
function(taliro_test name)
  cmake_parse_arguments(ARG "" "PROCESSORS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_PROCESSORS)
    set(ARG_PROCESSORS 1)
  endif()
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
  math(EXPR discovery_timeout "60 * ${TALIRO_TEST_WAIT_SCALE}")
  math(EXPR timeout "120 * ${TALIRO_TEST_WAIT_SCALE}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${discovery_timeout}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;GST_REGISTRY=${TALIRO_GST_REGISTRY}"
               FIXTURES_REQUIRED gst_registry
               TIMEOUT ${timeout}
               PROCESSORS ${ARG_PROCESSORS}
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
    taliro_link_libraries_of(deps ${lib})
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
