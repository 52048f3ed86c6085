use zelk::{zelk_map, Map};

// The value keeps its own span through the macro, so the type error points at it.
static SIZES: Map<&str, u32> = zelk_map! { "small" => 1, "large" => "100" };

fn main() {
    let _ = SIZES.len();
}
