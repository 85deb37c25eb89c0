# The application manifest (cmake/windows/vosca.manifest), built once into
# an object that each program links in: the launchers and the test programs,
# so that the tests run with the code page and display scaling the launcher
# runs with. `vosca_windows_manifest(target)`; nothing on other systems.
if(WIN32)
  enable_language(RC)
  set(VOSCA_WINDOWS_MANIFEST_FILE "${CMAKE_CURRENT_LIST_DIR}/windows/vosca.manifest")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/windows/manifest.rc.in" "${CMAKE_BINARY_DIR}/vosca-manifest.rc" @ONLY)
  add_library(vosca_windows_manifest OBJECT "${CMAKE_BINARY_DIR}/vosca-manifest.rc")
  # windres reads the manifest itself: a change to it builds the resource again.
  set_source_files_properties("${CMAKE_BINARY_DIR}/vosca-manifest.rc" PROPERTIES
    OBJECT_DEPENDS "${VOSCA_WINDOWS_MANIFEST_FILE}")
endif()

function(vosca_windows_manifest target)
  if(WIN32)
    target_link_libraries(${target} PRIVATE vosca_windows_manifest)
  endif()
endfunction()
