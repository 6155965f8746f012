# Writes OUT, a header defining ZANFRAY_CONTENT_VERSION: one hash of every file listed in the file LIST
# (the sources that draw and synthesize the game's content, and its assets). The content cache keys its
# entries by it, so any change to what makes a picture or a sound makes it again. OUT is rewritten only when
# the hash changes.
file(STRINGS "${LIST}" files)
set(all "")
foreach(f IN LISTS files)
  file(SHA256 "${f}" h)
  file(RELATIVE_PATH rel "${ROOT}" "${f}")
  string(APPEND all "${rel} ${h}\n")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 32 version)
set(text "#pragma once\n// Made by cmake/ContentVersion.cmake at build time.\n#define ZANFRAY_CONTENT_VERSION \"${version}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
