#pragma once

#include "game/placement/previews/buildable_corner_object_ghost.h"
#include "game/placement/previews/buildable_edge_object_ghost.h"
#include "game/placement/previews/buildable_free_object_ghost.h"
#include "game/placement/previews/buildable_grid_object_ghost.h"
#include "game/placement/previews/placement_preview.h"

// The placement previews, one of each kind in a scene: they show where the next object of their kind would go.
