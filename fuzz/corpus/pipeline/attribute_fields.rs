0"a" => S { x: 1, #[a] y: 2 }, "b" => match v { S { x, /// d
y } => 1 }