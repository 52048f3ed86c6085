use zelk::{zelk_map, Map};

const HTTP: &str = "http";

static PORTS: Map<&str, u16> = zelk_map! {
    HTTP => 80,
    "https" => 443,
};

fn main() {
    let _ = PORTS.get("https");
}
