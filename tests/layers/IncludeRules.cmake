# Layering, checked on the sources: the game reaches the engine through platform/ only, platform headers
# name no engine internals, and component headers stay clear of the registry and its JSON library.
#   cmake -DROOT=<source dir> -P IncludeRules.cmake
cmake_policy(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "IncludeRules.cmake: pass -DROOT=<source dir>")
endif()

# Platform headers that are the registry, or exist to bring it to the .cpp files that register fields.
set(REGISTRY_PLATFORM_HEADERS platform/Registry.h platform/Codecs.h)
# Game headers that bring registration helpers (shared field lists, codecs) to .cpp files; no header
# includes them.
set(REGISTRATION_HEADERS game/archery/bowFields.h game/archery/touchCodec.h game/levels/spawnerFields.h)

set(problems "")
file(GLOB_RECURSE game_sources RELATIVE ${ROOT} ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
file(GLOB platform_headers RELATIVE ${ROOT} ${ROOT}/platform/*.h)
foreach(f ${game_sources} ${platform_headers})
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "[\"<]engine/")
      string(APPEND problems "\n  ${f}: ${line} (the game and platform/ reach the engine through platform/ only)")
    endif()
    if(f MATCHES "\\.h$" AND NOT f IN_LIST REGISTRATION_HEADERS)
      foreach(r ${REGISTRATION_HEADERS})
        if(line MATCHES "[\"<]${r}[\">]")
          string(APPEND problems "\n  ${f}: ${line} (a registration header is for .cpp files only)")
        endif()
      endforeach()
    endif()
    if(f MATCHES "\\.h$" AND NOT f IN_LIST REGISTRY_PLATFORM_HEADERS AND NOT f IN_LIST REGISTRATION_HEADERS)
      if(line MATCHES "platform/Registry\\.h|nlohmann/json\\.hpp")
        string(APPEND problems "\n  ${f}: ${line} (headers take platform/JsonFwd.h or platform/EnumNames.h; the .cpp includes the registry)")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "include rules broken:${problems}")
endif()
