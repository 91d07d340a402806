#@ 	Product 	Product.rec
