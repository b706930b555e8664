// What the spawner types' .cpp files need to register the fields enemySpawner gives them all; the
// headers stay clear of the registry.
#pragma once
#include "game/levels/enemySpawner.h"
#include "platform/Registry.h"

// Registers the fields every spawner shares, inside a spawner type's reflect().
#define QF_SPAWNER_FIELDS(t)                                                                           \
    QF_FIELDS(t, liveEnemys, enemy, numOfEnemy, player, distance, enemys, points, range, index, panel, \
              heathAmount);                                                                            \
    QF_OP(t, removeEnemy)
