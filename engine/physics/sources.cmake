# sources of engine/physics
target_sources(engine PRIVATE
  physics/BoxCollider2D.cpp
  physics/CircleCollider2D.cpp
  physics/Collider2D.cpp
  physics/ConstantForce2D.cpp
  physics/Physics2D.cpp
  physics/PhysicsWorld.cpp
  physics/PolygonCollider2D.cpp
  physics/Rigidbody2D.cpp
)
