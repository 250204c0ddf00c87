# sources of engine/anim
target_sources(engine PRIVATE
  anim/AnimationClip.cpp
  anim/AnimationLibrary.cpp
  anim/AnimationSystem.cpp
  anim/Animator.cpp
)
