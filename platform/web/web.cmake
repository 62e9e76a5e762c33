# The web version (configured with emcmake): the show, its virtual PC and the
# web host compiled to WebAssembly, with the page beside it. The data file
# and the two generated sources come from the native build, which makes them
# (scripts/web.sh builds both).
set(VORN_NATIVE_BUILD_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH "The native build that baked VORN.EXE")
set(native ${VORN_NATIVE_BUILD_DIR})
foreach(f generated/cp437_font.cpp generated/program_texts.cpp VORN.EXE)
  if(NOT EXISTS ${native}/${f})
    message(FATAL_ERROR "${native}/${f} is missing: build the native targets vorn and data first")
  endif()
endforeach()

file(GLOB_RECURSE VORN_WEB_SOURCES CONFIGURE_DEPENDS
  driver/*.cpp video/*.cpp music/*.cpp effects/*.cpp vector/*.cpp platform/*.cpp)
# The native hosts and what only they use; the web host takes their place.
list(FILTER VORN_WEB_SOURCES EXCLUDE REGEX ".*/platform/(host_[a-z_]+|runner|contact_sheet|png|png_deflate|wav)\\.cpp$")
list(APPEND VORN_WEB_SOURCES ${CMAKE_SOURCE_DIR}/platform/host_web.cpp)
add_executable(vorn ${VORN_WEB_SOURCES} ${native}/generated/cp437_font.cpp ${native}/generated/program_texts.cpp)
target_include_directories(vorn PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(vorn PRIVATE VORN_VERSION="${PROJECT_VERSION}")
# Only the host's top function catches the exception that ends the show; the
# rest is built without the cost of catching.
set(catch "SHELL:-s EXCEPTION_CATCHING_ALLOWED=[vorn_web_run_once]")
target_compile_options(vorn PRIVATE ${catch})
target_link_options(vorn PRIVATE ${catch}
  "SHELL:-s ASYNCIFY=1" "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
  "SHELL:-s INITIAL_MEMORY=67108864" "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s MODULARIZE=1" "SHELL:-s EXPORT_NAME=createVorn" "SHELL:-s INVOKE_RUN=0"
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,callMain]" "SHELL:-s ENVIRONMENT=web")

# The page, its scripts and the data file beside the program.
set(page_files)
foreach(f index.html vorn-page.js vorn-sound.js)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/${f} ${CMAKE_BINARY_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/${f})
  list(APPEND page_files ${CMAKE_BINARY_DIR}/${f})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/VORN.EXE
  COMMAND ${CMAKE_COMMAND} -E copy ${native}/VORN.EXE ${CMAKE_BINARY_DIR}/VORN.EXE
  DEPENDS ${native}/VORN.EXE)
add_custom_target(page ALL DEPENDS ${page_files} ${CMAKE_BINARY_DIR}/VORN.EXE)
