# sources of engine/physics
