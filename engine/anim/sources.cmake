# sources of engine/anim
