zelk_set! {
    "fine",
    "not" + "constant",
}
