use zelk::{zelk_set, Set};

// 1u8 and 1i8 are different keys with the same byte encoding, so no hash
// separates them.
static ONES: Set<u8> = zelk_set! { 1u8, 1i8 };

fn main() {
    let _ = ONES.len();
}
