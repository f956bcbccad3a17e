// Holds no code: the target that owns a precompiled header compiles this.
