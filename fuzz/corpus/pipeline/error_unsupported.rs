1
    "fine",
    "not" + "constant",
