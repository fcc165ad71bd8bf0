"""The scene generator: one module per concern; scripts/make_scenes.py runs it."""
