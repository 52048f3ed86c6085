use zelk::{zelk_map, Map};

// A key forwarded as `$k:expr` arrives in an invisible group; the error still
// points at the key where the user wrote it.
macro_rules! table {
    ($($k:expr => $v:expr),*) => {
        zelk_map! { $($k => $v),* }
    };
}

static LIMITS: Map<u32, u32> = table! { 1u32 => 10, 1u32 + 1 => 20 };

fn main() {
    let _ = LIMITS.len();
}
