// rustc itself would read `256u8` as 0 under this allowance; the macro
// refuses digits that do not fit their width, in a byte array too.
#![allow(overflowing_literals)]

use zelk::{zelk_set, Set};

static MAGIC: Set<[u8; 2]> = zelk_set! { [0x7f, 0x45], [1, 256] };

fn main() {
    let _ = MAGIC.len();
}
