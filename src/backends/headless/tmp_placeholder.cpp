namespace morur {}
