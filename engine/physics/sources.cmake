# sources of engine/physics
target_sources(engine PRIVATE
  physics/BoxShape.cpp
  physics/CircleShape.cpp
  physics/Shape.cpp
  physics/SteadyForce.cpp
  physics/Physics.cpp
  physics/PhysicsWorld.cpp
  physics/PhysicsWorldQueries.cpp
  physics/PhysicsWorldTriggers.cpp
  physics/PolygonShape.cpp
  physics/Body.cpp
)
