# Copies the stand-in game program (PROGRAM) into every Game folder of the
# build's installations (BUILD_DIR) under both program names.
foreach(folder install/Game test-install/Game)
  if(IS_DIRECTORY "${BUILD_DIR}/${folder}")
    foreach(name VoscaKelpa VoscaKelpaSTV)
      set(target "${BUILD_DIR}/${folder}/${name}${SUFFIX}")
      if(NOT target STREQUAL PROGRAM)
        file(COPY_FILE "${PROGRAM}" "${target}" ONLY_IF_DIFFERENT)
      endif()
    endforeach()
  endif()
endforeach()
