# Unity builds: each target's sources are compiled in batches, so the Qt,
# GoogleTest and standard headers are parsed, and the inline functions they
# define are compiled, once per batch instead of once per file. The sanitizer
# builds spend the most time per file and use it by default; the normal build
# keeps one file per translation unit, so that a file missing an include of its
# own still fails to compile there.
if(VISTREL_SANITIZE OR VISTREL_SANITIZE_THREAD)
  set(vistrel_unity_default ON)
else()
  set(vistrel_unity_default OFF)
endif()
option(VISTREL_UNITY_BUILD "Compile each target's sources in batches (unity build)"
       ${vistrel_unity_default})
set(VISTREL_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch")

if(VISTREL_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VISTREL_UNITY_BATCH_SIZE})
  # GCC takes every file a batch includes for a header and warns when a class
  # there uses a type of the file's anonymous namespace; in a batch that is the
  # source file itself, and the normal build keeps the warning for real headers.
  add_compile_options(-Wno-subobject-linkage)
endif()

# Files that define a helper of the same name as another file of their target,
# each in its own anonymous namespace: in one batch they would clash, so they are
# compiled alone. Called once every target is defined.
set(VISTREL_UNITY_ALONE
    src/model/unitVMSFile.cpp
    src/import/pictureLoader.cpp
    src/window/documentLifecycle.cpp
    src/cli/cliImportAnimation.cpp
    tests/model/testVMSFile.cpp
    tests/editor/testSelection.cpp
    tests/import/testAnimationBrowser.cpp
    tests/window/testOnionSkin.cpp)

function(vistrel_compile_alone_in_unity_builds)
  if(NOT VISTREL_UNITY_BUILD)
    return()
  endif()
  # Only the folders this configuration added can hold properties: the
  # ThreadSanitizer build leaves most test folders out.
  set(folders ${PROJECT_SOURCE_DIR})
  set(known)
  while(folders)
    list(POP_FRONT folders folder)
    list(APPEND known ${folder})
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
  endwhile()
  foreach(file ${VISTREL_UNITY_ALONE})
    get_filename_component(folder ${PROJECT_SOURCE_DIR}/${file} DIRECTORY)
    if(folder IN_LIST known)
      set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${folder}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
