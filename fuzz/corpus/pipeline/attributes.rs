0"struct" => S { #[a] x: 1, /// the field
y: #[b] 2, ..S::DEFAULT }, "tuple struct" => T { #[a] 0: 1 }, "pattern" => match v { #![a] #[a] S { #[a] x, /// d
y: 0, .. } => x, T { #[a] 0: a } => a, _ => 0 }, "block" => { #![a] /// d
let S { #[a] x } = v; #[a] { x } }, "closure" => |#[a] S { #[a] x }: S| x, "if let" => if let S { #[a] x } = y { #[a] 1 } else { 2 }