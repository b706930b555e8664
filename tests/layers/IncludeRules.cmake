# Layering, checked on the sources: the game reaches the engine through platform/ only, platform headers
# name no engine internals, and component headers stay clear of the registry and its JSON library.
#   cmake -DROOT=<source dir> -P IncludeRules.cmake
cmake_policy(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "IncludeRules.cmake: pass -DROOT=<source dir>")
endif()

# Component headers that still include the registry (their own codecs or reflect helpers): move what needs
# it into the .cpp file and take the header off this list.
set(REGISTRY_HEADERS_LEFT
  game/archery/bowBase.h
  game/archery/touchCodec.h
  game/flow/hudScale.h
  game/flow/keyRebind.h
  game/flow/scaleSetting.h
  game/flow/settingToggle.h
  game/levels/SpondEnemyendless1.h
  game/levels/bestWave.h
  game/levels/endless1.h
  game/levels/enemySpawner.h
  game/levels/level.h
  game/levels/spondENemyEndless2.h
  game/levels/spondEnemy.h
  platform/ScrollArea.h
)
# Platform headers that are the registry, or exist to bring it to the .cpp files that register fields.
set(REGISTRY_PLATFORM_HEADERS platform/Registry.h platform/Codecs.h)

set(problems "")
file(GLOB_RECURSE game_sources RELATIVE ${ROOT} ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
file(GLOB platform_headers RELATIVE ${ROOT} ${ROOT}/platform/*.h)
foreach(f ${game_sources} ${platform_headers})
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "[\"<]engine/")
      string(APPEND problems "\n  ${f}: ${line} (the game and platform/ reach the engine through platform/ only)")
    endif()
    if(f MATCHES "\\.h$" AND NOT f IN_LIST REGISTRY_HEADERS_LEFT AND NOT f IN_LIST REGISTRY_PLATFORM_HEADERS)
      if(line MATCHES "platform/Registry\\.h|nlohmann/json\\.hpp")
        string(APPEND problems "\n  ${f}: ${line} (headers take platform/JsonFwd.h or platform/EnumNames.h; the .cpp includes the registry)")
      endif()
    endif()
  endforeach()
endforeach()
foreach(f ${REGISTRY_HEADERS_LEFT})
  if(EXISTS ${ROOT}/${f})
    file(STRINGS ${ROOT}/${f} lines REGEX "platform/Registry\\.h|nlohmann/json\\.hpp")
    if(NOT lines)
      string(APPEND problems "\n  ${f} no longer includes the registry: take it off REGISTRY_HEADERS_LEFT")
    endif()
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "include rules broken:${problems}")
endif()
