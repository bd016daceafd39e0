"""The demo data set of the game, drawn, synthesised and written by code."""
