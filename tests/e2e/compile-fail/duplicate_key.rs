use zelk::{zelk_set, Set};

// 0x61u8 and b'a' are the same key: both are the byte 97.
static LETTERS: Set<u8> = zelk_set! { b'a', b'b', 0x61u8 };

fn main() {
    let _ = LETTERS.contains(&b'a');
}
