// Placeholder until the artwork lands.
