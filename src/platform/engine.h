#pragma once
// Everything game code needs from the engine core.

#include "platform/core/app.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"
#include "platform/core/transform.h"
