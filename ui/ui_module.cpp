// The user-interface floor; its view models and desktop services live beside this file.
