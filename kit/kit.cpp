// Anchor so the kit library is never empty.
