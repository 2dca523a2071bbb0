// Placeholder until the curses terminal lands.
