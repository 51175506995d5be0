// Everything of the graphics module's interface in one include.
#pragma once

#include "engine/graphics/ICamera.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/IGraphicsSystem.h"
#include "engine/graphics/ILight.h"
#include "engine/graphics/IParticleSystem.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/IViewport.h"
#include "engine/graphics/IWorld.h"
#include "engine/graphics/RenderWindow.h"
