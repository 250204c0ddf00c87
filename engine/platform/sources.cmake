# sources of engine/platform
